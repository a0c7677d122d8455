// stand-in: the object modifier types are not built yet; the table's 48 entries stay empty.
#pragma once

void MDF_RegisterTypes();
