#pragma once
// The graphics quality as the settings screen stores it: the quality slider's value v selects
// the platform's quality level v - 1.
namespace qx {

class Engine;

void apply_quality(Engine& engine, float slider_value);
// What the game starts with: the stored quality, or the platform's own level while none is stored.
void apply_stored_quality(Engine& engine);

}  // namespace qx
