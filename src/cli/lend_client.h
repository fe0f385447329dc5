#pragma once
// The command line's side of port lending: a running Korvalent window that holds a port
// is asked, on its lending socket, to let go of it and later to take it back, exactly as
// a firmware loader asks.

#include <QString>

#include <cstdint>

// Sends "<COM number - 1> <action>" to the window's lending socket. False with `error`
// when no window listens (nothing holds the port through us) or the line did not go out.
bool sendLendRequest(int comNumber, std::uint32_t action, QString *error = nullptr);
