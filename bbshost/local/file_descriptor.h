// An owned file descriptor, closed when it goes: the one the files library
// keeps, under the name the host's layers use.
#pragma once

#include "files/descriptor.h"

namespace lorvex::bbshost {

using FileDescriptor = files::Descriptor;

}  // namespace lorvex::bbshost
