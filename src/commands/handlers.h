/*
 * Declares the statement handlers defined across the command sources, grouped under the file that
 * defines each. Most take the same four parameters: the parsed statement record, the run context
 * and two unnamed integers, so they share one function type. The handlers defined in language.cpp
 * leave the context and both integers unused and reach shared state through rt(). makeFolder and
 * makeShortcut take only the record, registerSettingItems fills a KeyedTable, and foldWidthLower
 * is a text helper, so none of these four has the handler shape.
 */
#pragma once
// Command handlers of every family, gathered for the ordered registration in
// commandtable.cpp.
#include "core/program.h"

#include <QString>

namespace zem::commands {

// messages.cpp
void show(StatementRecord &r, RunContext &ctx, int, int);

// language.cpp
void runFile(StatementRecord &r, RunContext &ctx, int, int);
// Appends the named file as a new file record and runs its main part, then puts the caller's line
// and file back.
void include(StatementRecord &r, RunContext &ctx, int, int);
// Runs evaluated text as a program in the current file's place.
void runText(StatementRecord &r, RunContext &ctx, int, int);
// The receiver is the target passed through foldWidthLower, so full-width or upper-case forms of
// "mci", "zem" or "kanvo" match too; any other receiver is reported.
void order(StatementRecord &r, RunContext &ctx, int, int);
// Makes the verb named before として or と into one of two things: a generated wrapper program for an
// outside function when the object contains の, or else a copy of an existing command entry.
void declare(StatementRecord &r, RunContext &ctx, int, int);
void abortCommand(StatementRecord &r, RunContext &ctx, int, int);
void printCommand(StatementRecord &r, RunContext &ctx, int, int);
void endProgram(StatementRecord &r, RunContext &ctx, int, int);
void wait(StatementRecord &r, RunContext &ctx, int, int);
// The wait's condition becomes true only in console mode once no window is open.
void waitForEvents(StatementRecord &r, RunContext &ctx, int, int);
void rest(StatementRecord &r, RunContext &ctx, int, int);
void calculate(StatementRecord &r, RunContext &ctx, int, int);
void add(StatementRecord &r, RunContext &ctx, int, int);
void subtract(StatementRecord &r, RunContext &ctx, int, int);
// Refuses a target found among the settings and otherwise assigns the evaluated object.
void put(StatementRecord &r, RunContext &ctx, int, int);
void swap(StatementRecord &r, RunContext &ctx, int, int);
void about(StatementRecord &r, RunContext &ctx, int, int);
void aboutEnd(StatementRecord &r, RunContext &ctx, int, int);
void goBack(StatementRecord &r, RunContext &ctx, int, int);

// objects.cpp
void make(StatementRecord &r, RunContext &ctx, int, int);
void change(StatementRecord &r, RunContext &ctx, int, int);
void use(StatementRecord &r, RunContext &ctx, int, int);
void hide(StatementRecord &r, RunContext &ctx, int, int);
void closeCommand(StatementRecord &r, RunContext &ctx, int, int);
void keepOpen(StatementRecord &r, RunContext &ctx, int, int);
void remove(StatementRecord &r, RunContext &ctx, int, int);
void addCommand(StatementRecord &r, RunContext &ctx, int, int);
void popupMenuCommand(StatementRecord &r, RunContext &ctx, int, int);
void insert(StatementRecord &r, RunContext &ctx, int, int);
void clear(StatementRecord &r, RunContext &ctx, int, int);
void paste(StatementRecord &r, RunContext &ctx, int, int);
void cut(StatementRecord &r, RunContext &ctx, int, int);
void selectAll(StatementRecord &r, RunContext &ctx, int, int);
void focus(StatementRecord &r, RunContext &ctx, int, int);
void toFront(StatementRecord &r, RunContext &ctx, int, int);
void toBack(StatementRecord &r, RunContext &ctx, int, int);
void inFront(StatementRecord &r, RunContext &ctx, int, int);
void startMove(StatementRecord &r, RunContext &ctx, int, int);
void editLabel(StatementRecord &r, RunContext &ctx, int, int);
void sendKeys(StatementRecord &r, RunContext &ctx, int, int);
void typeKeys(StatementRecord &r, RunContext &ctx, int, int);
void activate(StatementRecord &r, RunContext &ctx, int, int);
void report(StatementRecord &r, RunContext &ctx, int, int);
void choose(StatementRecord &r, RunContext &ctx, int, int);

// dictionarycommands.cpp
void saveToDictionary(StatementRecord &r, RunContext &ctx, int, int);

// outsidecalls.cpp
void dictionaryInit(StatementRecord &r, RunContext &ctx, int, int);
void externalCall(StatementRecord &r, RunContext &ctx, int, int);
void useComponent(StatementRecord &r, RunContext &ctx, int, int);

// searchcommands.cpp
void sortCommand(StatementRecord &r, RunContext &ctx, int, int);
void searchCommand(StatementRecord &r, RunContext &ctx, int, int);
void replaceCommand(StatementRecord &r, RunContext &ctx, int, int);
void patternSearch(StatementRecord &r, RunContext &ctx, int, int);
void patternSubmatch(StatementRecord &r, RunContext &ctx, int, int);

// archivecommands.cpp
void compressCommand(StatementRecord &r, RunContext &ctx, int, int);
void extractCommand(StatementRecord &r, RunContext &ctx, int, int);

// networkcommands.cpp
void downloadCommand(StatementRecord &r, RunContext &ctx, int, int);
void uploadCommand(StatementRecord &r, RunContext &ctx, int, int);
void startCommand(StatementRecord &r, RunContext &ctx, int, int);
void sendCommand(StatementRecord &r, RunContext &ctx, int, int);

// programcommands.cpp
void launchCommand(StatementRecord &r, RunContext &ctx, int, int);
void launchAndWaitCommand(StatementRecord &r, RunContext &ctx, int, int);
void openCommand(StatementRecord &r, RunContext &ctx, int, int);
void associateCommand(StatementRecord &r, RunContext &ctx, int, int);
void powerCommand(StatementRecord &r, RunContext &ctx, int, int);

// filecommands.cpp
void appendSaveCommand(StatementRecord &r, RunContext &ctx, int, int);
void saveCommand(StatementRecord &r, RunContext &ctx, int, int);
void restoreCommand(StatementRecord &r, RunContext &ctx, int, int);
void moveCommand(StatementRecord &r, RunContext &ctx, int, int);
void copyCommand(StatementRecord &r, RunContext &ctx, int, int);
void deleteCommand(StatementRecord &r, RunContext &ctx, int, int);
void changeAttributes(StatementRecord &r, RunContext &ctx, int, int);
void renameCommand(StatementRecord &r, RunContext &ctx, int, int);
void backupCommand(StatementRecord &r, RunContext &ctx, int, int);
// 作 of "フォルダ…" and "ショートカット…".
void makeFolder(StatementRecord &r);
// Unlike the handlers above, these two take only the statement record.
void makeShortcut(StatementRecord &r);

// settings.cpp
void settingsCommand(StatementRecord &r, RunContext &ctx, int, int);
void registerSettingItems(KeyedTable &table);

// pictures.cpp
void whiteAndBlack(StatementRecord &r, RunContext &ctx, int, int);
void mosaicCommand(StatementRecord &r, RunContext &ctx, int, int);
void contrastCommand(StatementRecord &r, RunContext &ctx, int, int);
void sepiaCommand(StatementRecord &r, RunContext &ctx, int, int);
void blurCommand(StatementRecord &r, RunContext &ctx, int, int);
void embossCommand(StatementRecord &r, RunContext &ctx, int, int);
void solariseCommand(StatementRecord &r, RunContext &ctx, int, int);
void sharpenCommand(StatementRecord &r, RunContext &ctx, int, int);
void composeCommand(StatementRecord &r, RunContext &ctx, int, int);
void rotateCommand(StatementRecord &r, RunContext &ctx, int, int);
void gradationCommand(StatementRecord &r, RunContext &ctx, int, int);
void invertCommand(StatementRecord &r, RunContext &ctx, int, int);
void halfTurnCommand(StatementRecord &r, RunContext &ctx, int, int);
void mirrorLeftRightCommand(StatementRecord &r, RunContext &ctx, int, int);
void mirrorTopBottomCommand(StatementRecord &r, RunContext &ctx, int, int);
void fadeInCommand(StatementRecord &r, RunContext &ctx, int, int);
void fadeOutCommand(StatementRecord &r, RunContext &ctx, int, int);
void slideInCommand(StatementRecord &r, RunContext &ctx, int, int);
void slideOutCommand(StatementRecord &r, RunContext &ctx, int, int);
void randomLinesCommand(StatementRecord &r, RunContext &ctx, int, int);
void randomDotsCommand(StatementRecord &r, RunContext &ctx, int, int);
void stripeInCommand(StatementRecord &r, RunContext &ctx, int, int);
void stripeOutCommand(StatementRecord &r, RunContext &ctx, int, int);
void layerCommand(StatementRecord &r, RunContext &ctx, int, int);
void copyPictureCommand(StatementRecord &r, RunContext &ctx, int, int);
void resizePictureCommand(StatementRecord &r, RunContext &ctx, int, int);

// mediacommands.cpp
void playCommand(StatementRecord &r, RunContext &ctx, int, int);
void repeatPlayCommand(StatementRecord &r, RunContext &ctx, int, int);
void pauseCommand(StatementRecord &r, RunContext &ctx, int, int);
void resumeCommand(StatementRecord &r, RunContext &ctx, int, int);
void stopCommand(StatementRecord &r, RunContext &ctx, int, int);
void musicCommand(StatementRecord &r, RunContext &ctx, int, int);

// Half-width, lower case (for receiver words such as "mci").
QString foldWidthLower(const QString &text);

} // namespace zem::commands
