// How the bytes of an incoming document, which are ISO 8859-1, are shown in code page 850.
#pragma once

namespace www {

char displayCharacter(char latin1);

}  // namespace www
