#pragma once
// A show file from disk to a ShowModel: read whole (a regular file of at most
// kMaxShowTextBytes; a longer one is refused unread, a FIFO or device never
// waited on), then read as show text with its paths taken from the file's
// folder.
#include <string>

#include "show/ShowModel.h"

// False with one line, "PATH: why" or "PATH:LINE:COLUMN: fault". `text`,
// when given, receives the file's text on success.
bool loadShowFile(const std::string& path, ShowModel& model, std::string* error, std::string* text = nullptr);
