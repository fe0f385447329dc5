#pragma once
// The command line's side of port lending: a running Korvalent window that holds a port
// is asked, on its lending socket, which device it holds, to let go of it and later to
// take it back, exactly as a firmware loader asks.

#include "app/lend_message.h"

#include <QString>

#include <cstdint>
#include <optional>

// How long the window is given to answer one request. A window that serves other clients
// at the moment refuses the connection; the request is tried again within this time.
constexpr int kLendAnswerMs = 3000;

enum class LendReply {
    Done,     // the window answered and acted on it ("ok"), or told which port it holds
    Ignored,  // the window answered that the request was not for its port
    NoWindow, // nobody listens on the lending socket
    NoAnswer  // a window listens but refused the connection or did not answer in time
};

struct WindowPort {
    LendReply reply = LendReply::NoWindow;
    std::optional<HeldPort> held; // with Done: the port it holds, if any
};

// Asks the window which port it holds.
WindowPort queryWindowPort(QString *error = nullptr);

// Sends "<portParam> <action>" to the window's lending socket and waits for its answer.
LendReply sendLendRequest(std::int64_t portParam, std::uint32_t action, QString *error = nullptr);
