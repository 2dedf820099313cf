#pragma once
// Where a downloaded conversion table file goes: the "HALTBL" folder of the
// run-time directory, which is the folder of the translation engine
// libHLX4CPXL.so as the run-time loads it (a folder under one named
// "SYSTEM..." is looked beside: the path up to the last "SYSTEM"). Without
// that folder: the table file found on the executable search path (PATH), or
// the folder named by the profile value "Data" of [SOFTWARE\Norvex\Vantix for
// RPG Applications\Run-Time] with "HALTBL", or the engine's own folder.
#include <string>

namespace hlx::remotecall {

// The run-time directory, found once per process; when the engine cannot be
// found, message 196 goes straight to the system drive's log and the system
// drive is used for this call.
std::string runTimeDirectory();

// The path the table file `fileName` is written to ("" when none is found).
std::string tableFilePath(const std::string& fileName);

// Writes the file (replacing it, complete or not at all); message 207 and
// WvccCommException 207 when it cannot be written.
void writeTableFile(const std::string& fileName, const std::string& contents);

}  // namespace hlx::remotecall
