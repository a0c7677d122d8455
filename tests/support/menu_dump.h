// Prints a menu package's element tree in a stable text form: one line per element with its fields, indented
// by depth. Areas, materials and fonts that other elements refer to are printed by name, so two packages
// built in different ways print the same text when they hold the same pages.
#pragma once

#include <string>

class MenuPackage;

std::string DumpMenuPackage(MenuPackage& package);
