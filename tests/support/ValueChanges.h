#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

// One change of a value change dump: its time, the wire's name, the new value.
using TValueChange = std::tuple<std::uint64_t, std::string, char>;

// The changes of a value change dump of 1-bit wires, by time and then name; the identifiers are
// resolved to the wires' names, so that two writers' files compare.
inline std::vector<TValueChange> ValueChanges(const std::string& dump)
{
    std::map<std::string, std::string> names;
    std::vector<TValueChange> changes;
    std::istringstream words(dump);
    std::string word;
    std::uint64_t time = 0;
    bool body = false;
    while (words >> word) {
        if (!body) {
            if (word == "$var") {
                std::string type, width, identifier, name;
                words >> type >> width >> identifier >> name;
                names[identifier] = name;
            } else if (word == "$enddefinitions") {
                body = true;
            }
            continue;
        }
        if (word[0] == '#') {
            time = std::stoull(word.substr(1));
        } else if (word[0] == '0' || word[0] == '1' || word[0] == 'x' || word[0] == 'z') {
            changes.emplace_back(time, names.at(word.substr(1)), word[0]);
        }
    }
    std::sort(changes.begin(), changes.end());
    return changes;
}
