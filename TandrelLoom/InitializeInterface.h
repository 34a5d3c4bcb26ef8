#pragma once

// How the program ends itself: start-up failures, a second instance that
// handed over, and the main window's accepted close all come here.
class InitializeInterface {
public:
    virtual ~InitializeInterface() = default;
    virtual void Quit() = 0;
};
