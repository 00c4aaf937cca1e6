#pragma once
// Behaviours that scenes may carry but that have nothing to do on phones and tablets (they
// served desktop builds). They exist so that such scenes load.
#include "platform/reflection.hpp"

namespace qx {

class fastmoi : public Behaviour {
public:
    static void describe(Schema<fastmoi>&) {}
};

class OSXnativefullscreen : public Behaviour {
public:
    static void describe(Schema<OSXnativefullscreen>&) {}
};

class TrainCounter : public Behaviour {
public:
    int Counter = 0;
    static void describe(Schema<TrainCounter>& s) { s.field("Counter", &TrainCounter::Counter); }
};

}  // namespace qx
