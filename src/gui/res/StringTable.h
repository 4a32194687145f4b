#pragma once

#include <QString>

namespace nemra {

// The program's string resources by number; an unknown number gives an empty text.
QString LoadResString(int id);

// Field `index` (from 0) of a string whose fields are separated by "\n".
QString ResStringField(int id, int index);

}  // namespace nemra
