#pragma once
// Keyboard and mouse instructions: shown on a desktop, nothing on phones and tablets.
#include "platform/reflection.hpp"

namespace qx {

class Instructions_MacOS : public Behaviour {
public:
    Ref<GameObject> instructionsMACOS;

    void start() override;
    static void describe(Schema<Instructions_MacOS>& s);
};

}  // namespace qx
