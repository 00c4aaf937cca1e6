#pragma once
// A translated title picture: the chosen language's picture goes into Titles.
#include <string>

#include "platform/reflection.hpp"
#include "platform/ui/graphic.hpp"

namespace qx {

class TranslationsObjects : public Behaviour {
public:
    std::string English;  // pictures of assets/pictures, by name
    std::string German;
    std::string Spanish;
    std::string Russian;
    std::string Chinese;
    Ref<Image> Titles;

    void start() override;
    static void describe(Schema<TranslationsObjects>& s);
};

}  // namespace qx
