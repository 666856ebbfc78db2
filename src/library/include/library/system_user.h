// Who is working: the system's name of the user, written beside every comment version.
#pragma once

#include <QString>

// The login name from the environment, else from the system's user database; "unknown" when
// neither tells.
QString SystemUserName();
