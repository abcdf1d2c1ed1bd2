// The three built-in scripts as tables of op code and description.
#include "script/step_scripts.h"

// Drives three device sessions as plain data, so the order of the rows is the logic. Each setup
// row must stand directly before the read or write row that uses it, because it passes the pages
// or bytes on through shared transfer values. The mission writes its clear-enable byte before
// OP_CLEAR_MEMORY and the sample rate as its last write.
const StepRecord DownloadScript[12] = {
    {OP_ACQUIRE_SESSION, "Aquire a session"},
    {OP_VERIFY_NET, "Verify Strand"},
    {OP_SEARCH_DEVICE, "Search for Vantor"},
    {OP_READ_STATUS, "Read the mission status"},
    {OP_SETUP_ALARM_READ, "Setup to read alarm pages"},
    {OP_READ_PAGES, "Read the alarm pages"},
    {OP_SETUP_HISTOGRAM_READ, "Setup to read histogram pages"},
    {OP_READ_PAGES, "Read the histogram pages"},
    {OP_SETUP_LOG_READ, "Setup to read log pages"},
    {OP_READ_PAGES, "Read the log pages"},
    {OP_RELEASE_SESSION, "Release the session"},
    {OP_FINISHED, "Finished"},
};

// The opening of the download without its page reads, so no setup row is needed. A row added here
// also needs the bound raised in the header's declaration.
const StepRecord StatusScript[6] = {
    {OP_ACQUIRE_SESSION, "Aquire a session"},    {OP_VERIFY_NET, "Verify Strand"},
    {OP_SEARCH_DEVICE, "Search for Vantor"},     {OP_READ_STATUS, "Read the mission status"},
    {OP_RELEASE_SESSION, "Release the session"}, {OP_FINISHED, "Finished"},
};

// No bus check and no search: it works on the logger that StatusScript found in this process.
const StepRecord MissionScript[14] = {
    {OP_ACQUIRE_SESSION, "Aquire a session"},
    {OP_SETUP_CLEAR_WRITE, "Setup clear memory"},
    {OP_WRITE_MEMORY, "Write clear memory bit"},
    {OP_CLEAR_MEMORY, "Clear the memory"},
    {OP_VERIFY_CLEAR, "Verify memory is clear"},
    {OP_SETUP_CLOCK_WRITE, "Setup to write the real time clock"},
    {OP_WRITE_MEMORY, "Write the real time clock"},
    {OP_SETUP_CONTROL_WRITE, "Setup to write the control"},
    {OP_WRITE_MEMORY, "Write the control"},
    {OP_SETUP_RATE_WRITE, "Setup to write the sample rate to start mission"},
    {OP_WRITE_MEMORY, "Write the sample rate"},
    {OP_READ_STATUS, "Read the new mission status"},
    {OP_RELEASE_SESSION, "Release the session"},
    {OP_FINISHED, "Finished"},
};
