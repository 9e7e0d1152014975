// Replaced by the SQLite-backed registry.
