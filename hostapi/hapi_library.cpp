// The host API services and caches library. Its exported functions live in the
// other files of this folder.
