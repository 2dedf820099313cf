#pragma once
// Where a downloaded conversion table file goes, so that the translation
// engine libHLX4CPXL.so finds it: the "HALTBL" folder beside the engine, else
// the "HALTBL" folder of the run-time directory (the engine's folder; for an
// engine kept in a folder named "SYSTEM", the folder holding that one).
// Without either: the table file found on the executable search path (PATH),
// or the folder named by the profile value "Data" of [SOFTWARE\Norvex\Vantix
// for RPG Applications\Run-Time] with "HALTBL", or the run-time directory.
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
