// Component services that go through the scene: enabling, timers and routines.
#include "platform/Component.h"

#include "platform/Scene.h"

// The flag changes even without a scene or on an inactive object; the lifecycle calls here need
// both a scene and an active object.
void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Scene* s = GetScene();
    if (s) s->RunningChanged();
    if (!s || !object_->ActiveInHierarchy()) return;
    if (enabled) {
        s->Guard(this, "OnEnable", [&] {
            if (!awoken_) {
                // Set before the call, so that toggling the component from within Awake does not
                // run it twice.
                awoken_ = true;
                Awake();
            }
            // Set before OnEnable, so a component that disables itself there still gets its
            // OnDisable.
            enabledCalled_ = true;
            OnEnable();
        });
        s->QueueStart(this);
    } else if (enabledCalled_) {
        enabledCalled_ = false;
        s->StopRoutines(this);
        s->Guard(this, "OnDisable", [&] { OnDisable(); });
    }
}

// Without a scene the call is dropped. The 0.0 is the repeat rate of a single call.
void Component::Invoke(std::string_view name, float delay, std::function<void()> call) {
    if (auto* s = GetScene()) s->ScheduleTimer(this, name, delay, 0.0, std::move(call));
}

void Component::InvokeRepeating(std::string_view name, float firstDelay, float rate, std::function<void()> call) {
    // A rate of zero or less becomes 0.0001, since Invoke passes 0 for a call that does not
    // repeat.
    if (auto* s = GetScene()) s->ScheduleTimer(this, name, firstDelay, rate > 0 ? rate : 0.0001, std::move(call));
}

void Component::CancelInvoke(std::string_view name) {
    if (auto* s = GetScene()) s->CancelTimers(this, name);
}

void Component::CancelInvoke() {
    if (auto* s = GetScene()) s->CancelTimers(this);
}

bool Component::IsInvoking(std::string_view name) const {
    auto* s = GetScene();
    return s && s->HasTimer(this, name);
}

void Component::StartRoutine(Routine routine) {
    if (auto* s = GetScene()) s->StartRoutine(this, std::move(routine));
}

void Component::StopAllRoutines() {
    if (auto* s = GetScene()) s->StopRoutines(this);
}
