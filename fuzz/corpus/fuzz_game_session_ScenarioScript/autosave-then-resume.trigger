
trigger("Saving", StartTurn) {
    conditions = { return gameTurn() == 1; }
    actions = {
        autosave();
    }
}
trigger("Resuming", StartTurn) {
    conditions = { return gameTurn() == 2; }
    actions = {
        resumeGame();
        removeEntity(10);
    }
}
