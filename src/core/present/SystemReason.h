#pragma once

#include <string>

#include "present/Message.h"

namespace nemra {

// Why the system refused (an errno value), as far as a reader can act on it; SystemError for a
// number a reader can do nothing about, whose own words a message then carries as details.
Phrase SystemReason(int errorNumber);
// The same of a folder: one that is not there, or may not be entered, is said as such.
Phrase FolderSystemReason(int errorNumber);
// The system's own words for `errorNumber` where `reason`, the number said as one of the above,
// says no more than that it refused (SystemError); empty otherwise. A message's details.
std::string SystemReasonDetails(Phrase reason, int errorNumber);

}  // namespace nemra
