#pragma once
// TEMPORARY stand-in until the SQLite store lands.
#include <map>
#include <string>
#include <string_view>
#include <vector>
#include "platform/log.hpp"
namespace qx {
struct PrefEntry { std::string key; bool is_float; int int_value; float float_value; };
class Prefs {
public:
    Prefs(Log&, std::string path) : path_(std::move(path)) {}
    static std::string default_path() { return ":memory:"; }
    int get_int(std::string_view k) const { auto it = m_.find(std::string(k)); return it == m_.end() || it->second.is_float ? 0 : it->second.int_value; }
    float get_float(std::string_view k) const { auto it = m_.find(std::string(k)); return it == m_.end() || !it->second.is_float ? 0 : it->second.float_value; }
    void set_int(std::string_view k, int v) { m_[std::string(k)] = {std::string(k), false, v, 0}; }
    void set_float(std::string_view k, float v) { m_[std::string(k)] = {std::string(k), true, 0, v}; }
    void erase_all() { m_.clear(); }
    std::vector<PrefEntry> entries() const { std::vector<PrefEntry> o; for (auto& [k, v] : m_) o.push_back(v); return o; }
    const std::string& path() const { return path_; }
private:
    std::string path_;
    std::map<std::string, PrefEntry> m_;
};
}
