#pragma once

namespace qx {

// Registers every game behaviour type with the global registry; safe to call again.
void register_game_types();

}  // namespace qx
