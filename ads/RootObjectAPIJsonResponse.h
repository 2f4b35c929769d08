// The declared shape of a remote key-value response. Nothing fetches one: the record is the shape
// a remote source would answer in, with these member names exactly.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct RootObjectAPIJsonResponse {
    struct KeyValueDisc {
        std::string KEYWORD;
        std::string VALUE;
        NLOHMANN_DEFINE_TYPE_INTRUSIVE(KeyValueDisc, KEYWORD, VALUE)
    };
    bool status = false;
    std::string message;
    std::vector<KeyValueDisc> data;
    NLOHMANN_DEFINE_TYPE_INTRUSIVE(RootObjectAPIJsonResponse, status, message, data)
};
