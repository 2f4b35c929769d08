// Switching the advertising object on, and storing remote key-value pairs as they are.
#include "ads/GetDataFromeJson.h"

#include "platform/Log.h"
#include "platform/PrefStore.h"

void GetDataFromeJson::Start() {
    Log::Info(std::string("DataAlredyGet = ") + (DataAlredyGet ? "True" : "False"));
    if (DataAlredyGet) return;
    GetData();
    DataAlredyGet = true;
}

void GetDataFromeJson::GetData() {
    if (Adsmanager) Adsmanager->SetActive(true);
    else Log::Error("GetDataFromeJson: no advertising object to switch on");
}

void GetDataFromeJson::SetDataWithoutKey(const std::string& key, const std::string& value) {
    PrefStore::Main().SetString(key, value);
    try {
        PrefStore::Main().Save();
    } catch (const std::exception& e) {
        // Kept in memory; the store's next write takes it.
        Log::Error(key + ": " + e.what());
    }
}
