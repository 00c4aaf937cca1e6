// Registration of the game types; filled in as the behaviours land.
namespace qx { void register_game_types() {} }
