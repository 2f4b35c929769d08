// The start-up switch of the advertising object (once per run) and the plain store operation for
// remote key-value data.
#pragma once
#include <string>

#include "platform/Component.h"

class GetDataFromeJson : public ComponentOf<GetDataFromeJson> {
public:
    // The advertising object has been switched on in this run.
    static inline bool DataAlredyGet = false;
    SceneObject* Adsmanager = nullptr;

    void GetData();
    // Stores value as text under exactly `key` (no prefix, no encryption) and saves at once.
    static void SetDataWithoutKey(const std::string& key, const std::string& value);

    void Start() override;
};
