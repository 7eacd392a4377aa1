#pragma once

#include <string>

/// Text and paths exchanged with the host, in UTF-8.
using ZylUnicodeString = std::string;
