// The desktop backend registers its presenter here.
#include "platform/Presenter.h"

namespace {
PresenterFactory& Factory() {
    static PresenterFactory f;
    return f;
}
}  // namespace

void SetPresenterFactory(PresenterFactory factory) { Factory() = std::move(factory); }
PresenterFactory GetPresenterFactory() { return Factory(); }
