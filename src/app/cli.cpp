namespace qx { int cli_placeholder() { return 0; } }
