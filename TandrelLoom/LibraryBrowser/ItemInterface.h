#pragma once

// What a favourite row's name editor asks of its row.
class ItemInterface {
public:
    virtual ~ItemInterface() = default;
    // Takes the typed name as the favourite's new name.
    virtual void CommitRename() = 0;
};
