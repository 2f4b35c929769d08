// The second install-attribution SDK layer: initialised with a developer key, started, and sent
// events with text parameters. Nothing is reported back to the game.
#pragma once
#include <map>
#include <memory>
#include <string>

class AttributionServiceB {
public:
    virtual ~AttributionServiceB() = default;
    virtual void Init(const std::string& devKey) = 0;
    virtual void Start() = 0;
    virtual void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) = 0;

    // The provider the game uses; without one set, one that records nothing.
    static AttributionServiceB& Main();
    static void SetMain(std::shared_ptr<AttributionServiceB> service);
};
