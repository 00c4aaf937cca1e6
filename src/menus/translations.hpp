#pragma once
// A translated UI text: its five versions are set in the scene, and the chosen language's one
// goes into the text of its own object.
#include <string>

#include "platform/reflection.hpp"

namespace qx {

class Translations : public Behaviour {
public:
    std::string English;
    std::string German;
    std::string Spanish;
    std::string Russian;
    std::string Chinese;

    void start() override;
    static void describe(Schema<Translations>& s);
};

}  // namespace qx
