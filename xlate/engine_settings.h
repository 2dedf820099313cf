#pragma once
// The settings the engine reads, once per process.
namespace hlx::xlate {

// The workstation's ANSI code page ($HLX_ANSI_CODEPAGE, else 1252), as read
// on first use; later changes of the environment are not seen.
int processAnsiCodePage();

}  // namespace hlx::xlate
