// The analytics object: initialises both attribution services once per run and reports every tenth
// player level, once enough adverts have been seen.
#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Routine.h"

class FirebaseManager : public ComponentOf<FirebaseManager> {
public:
    static inline FirebaseManager* instance = nullptr;
    bool firebaseInitialized = false;     // the second service, this run
    bool attributionInitialized = false;  // the first service, this run

    // The parameters the first service is asked to collect, in this order.
    static const char* const kOptInParameters[5];

    void InitAppsAnalyticSDK();
    void InitAttributionAnalyticSDK();
    // Called by the main screen right after each player level-up.
    void OnSynWorldLV();
    void OnSendEvent(const std::string& level);
    Routine OnDelaySendAppsEvent(std::string _event);
    Routine OnDelaySendAttributionEvent(std::string eventName);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
