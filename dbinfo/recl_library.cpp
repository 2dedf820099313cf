// The database file, record and field information library. Its exported functions live in the
// other files of this folder.
