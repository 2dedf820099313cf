// The display file import library. Its exported functions live in the
// other files of this folder.
