// The code page translation engine library. Its exported functions live in the
// other files of this folder.
