#pragma once
#include "platform/reflection.hpp"

namespace qx {

// A background picture that keeps a 4:3 shape and covers the screen in either orientation.
class AdjustBackgroundDimensions : public Behaviour {
public:
    float hoRatio = 0;  // screen width / height
    float www = 0;      // screen width, pixels
    float hhh = 0;      // screen height, pixels

    void update() override;
    static void describe(Schema<AdjustBackgroundDimensions>& s) {
        s.field("hoRatio", &AdjustBackgroundDimensions::hoRatio)
            .field("www", &AdjustBackgroundDimensions::www)
            .field("hhh", &AdjustBackgroundDimensions::hhh);
    }
};

}  // namespace qx
