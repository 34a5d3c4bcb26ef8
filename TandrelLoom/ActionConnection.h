#pragma once

#include <QStringList>

#include <span>

class TandrelLoom;

// A command wired by name: a form action's signal to a slot of the main
// window or of one of the view hosts, each given by its signature.
struct ActionConnection {
    enum Receiver { kMainWindow, kHost3D, kHost2D };

    const char* action;
    const char* signal;
    Receiver receiver;
    const char* slot;
};

// Connects the rows in order (the order decides the order the slots run in)
// and returns a line for each row that names an action, signal or slot that
// does not exist, so that a renamed command does not go dead without a word.
// A view host the window has not built is no naming fault: its rows are
// checked against the host's class and left unconnected.
QStringList ConnectActionRows(TandrelLoom& window, std::span<const ActionConnection> rows);
