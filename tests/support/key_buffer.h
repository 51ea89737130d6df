// Reading the key buffer in tests: every key typed so far, oldest first.
#pragma once

#include <string>
#include <vector>

#include "platform.h"

inline std::vector<std::string> drainKeyBuffer() {
    std::vector<std::string> keys;
    for (std::string key = nextKey(); !key.empty(); key = nextKey())
        keys.push_back(key);
    return keys;
}
