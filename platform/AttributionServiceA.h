// The first install-attribution SDK layer: an instance per API key that opts in to parameters,
// connects and sends events by name. Nothing is reported back to the game.
#pragma once
#include <memory>
#include <string>
#include <vector>

class AttributionServiceA {
public:
    class Instance {
    public:
        virtual ~Instance() = default;
        virtual void OptIn(const std::vector<std::string>& parameterNames) = 0;
        virtual void Connect() = 0;
        virtual void SendEvent(const std::string& name) = 0;
    };

    virtual ~AttributionServiceA() = default;
    // The SDK's instance for an API key; the same key gives the same instance.
    virtual std::shared_ptr<Instance> GetInstance(const std::string& apiKey) = 0;

    // The provider the game uses; without one set, one that records nothing.
    static AttributionServiceA& Main();
    static void SetMain(std::shared_ptr<AttributionServiceA> service);
};
