// A function's result for the last argument it was asked about, made again only for another one:
// for values read every frame that seldom change (a label's text, a turn, a parsed stored text).
#pragma once
#include <cstring>
#include <type_traits>
#include <utility>

template <class Key, class Value>
class LastResult {
public:
    // make(key), or the kept result when key is the one it was made for.
    template <class Arg, class Make>
    const Value& Of(const Arg& arg, Make make) {
        if constexpr (std::is_trivially_copyable_v<Key>) {
            const Key key = arg;
            // Numbers compare by their bits: -0 and 0 may give different results.
            if (!valid_ || std::memcmp(&key, &key_, sizeof(Key)) != 0) Keep(key, make(key));
        } else if (!valid_ || !(key_ == arg)) {
            Keep(arg, make(arg));  // a text, say: compared and made from what was passed, uncopied
        }
        return value_;
    }

private:
    template <class Arg>
    void Keep(const Arg& key, Value value) {
        key_ = key;
        value_ = std::move(value);
        valid_ = true;
    }
    bool valid_ = false;
    Key key_{};
    Value value_{};
};
