#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// The parameters of one analytics event: up to four text, four integer and four real parameters,
// each a key and value kept in the order added. Calls chain:
//   Vantor::Event("stack_level_increased", level, Params::New().Set("current_stack_level", 3));
class Params {
public:
    static constexpr size_t kMaxPerKind = 4;

    // An empty parameter set.
    static Params New() { return Params(); }

    // Adds the pair (a key already present gets the new value in its old place); a fifth key of one kind
    // is dropped with a log line.
    Params& Set(const std::string& key, int value);
    Params& Set(const std::string& key, double value);
    Params& Set(const std::string& key, const std::string& value);
    Params& Set(const std::string& key, const char* value) { return Set(key, std::string(value ? value : "")); }

    const std::vector<std::pair<std::string, int>>& ints() const { return ints_; }
    const std::vector<std::pair<std::string, double>>& doubles() const { return doubles_; }
    const std::vector<std::pair<std::string, std::string>>& strings() const { return strings_; }
    bool empty() const { return ints_.empty() && doubles_.empty() && strings_.empty(); }

    // [["key", value], ...]: text, then integer, then real parameters, each kind in the order added.
    nlohmann::json toJson() const;

private:
    template <class V>
    void put(std::vector<std::pair<std::string, V>>& list, const std::string& key, V value, const char* kind);

    std::vector<std::pair<std::string, int>> ints_;
    std::vector<std::pair<std::string, double>> doubles_;
    std::vector<std::pair<std::string, std::string>> strings_;
};
