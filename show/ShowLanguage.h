#pragma once
// The show language's reference card, as velta --print-language writes it:
// every statement with its operands and every property with the kinds of
// layer that have it and the value each starts with, from the tables the
// reader reads.
#include <string>

std::string formatShowLanguage();
