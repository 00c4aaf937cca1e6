#pragma once
// The first-run introduction: its first panel shows until the player finishes it once; the
// panels' own buttons lead from one to the next.
#include <vector>

#include "platform/reflection.hpp"

namespace qx {

class Introduction : public Behaviour {
public:
    std::vector<Ref<GameObject>> introductions;  // the panels, the first one first

    void EndIntroductions();

    void start() override;
    static void describe(Schema<Introduction>& s);
};

}  // namespace qx
