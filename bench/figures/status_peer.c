/* The floor for "tervane-server --status": a plain C program that reads the same server
 * records and prints the same table. For each record under
 * $XDG_RUNTIME_DIR/tervane/servers/port-N/record, in port order: its fields (key=value,
 * percent-encoded), whether its process is the one recorded (/proc/PID/stat start time,
 * boot id, state, process group), whether its folder exists, and, for one that does not
 * run, whether a user unit names the folder. */
#define _GNU_SOURCE
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

enum { kMaxRecords = 4096, kField = 4096 };

/* One row of the table. The port comes from the directory name, the fields from folder to phase
   from the record file, and state, uptime and missing are worked out from those by readRecord(). */
struct Record {
    int port;
    char folder[kField];
    long pid;
    /* Clock ticks from boot to the start of the process, so it tells two processes with the same
       pid apart only within one boot; that is why boot is kept beside it. */
    unsigned long long start;
    char boot[64];
    char started[64];
    char phase[32];
    char state[kField];
    char uptime[32];
    int missing; /* should run and does not */
};

/* Static because it takes over 32 MiB, more than a usual stack holds, and because it starts
   zeroed: a key absent from a record leaves an empty string or 0. */
static struct Record records[kMaxRecords];

/* Gives -1 for the terminating NUL too, which keeps decode() from reading past the end of its
   input. */
static int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/* Turns "%2F" into 2 * 16 + 15 = 47, a slash. A percent sign without two hex digits after it is
   copied as it stands, and output that would not fit in size is cut, always leaving room for the
   NUL. */
static void decode(const char* in, char* out, size_t size) {
    size_t n = 0;
    for (; *in && n + 1 < size; ++in) {
        if (in[0] == '%' && hexValue(in[1]) >= 0 && hexValue(in[2]) >= 0) {
            out[n++] = (char)(hexValue(in[1]) * 16 + hexValue(in[2]));
            in += 2;
        } else {
            out[n++] = *in;
        }
    }
    out[n] = '\0';
}

/* Returns the bytes read, at most size - 1, or -1 if the file cannot be opened, in which case
   buffer is left untouched. */
static int readFile(const char* path, char* buffer, size_t size) {
    FILE* file = fopen(path, "r");
    if (!file)
        return -1;
    const size_t got = fread(buffer, 1, size - 1, file);
    fclose(file);
    buffer[got] = '\0';
    return (int)got;
}

/* The start time (field 22) and state of a process; 0 when there is none. */
static unsigned long long processStart(long pid, char* state) {
    char path[64];
    char text[1024];
    snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    if (readFile(path, text, sizeof text) <= 0)
        return 0;
    /* The command name in field 2 may itself hold spaces and parentheses, so fields are counted
       from the last closing one. */
    const char* end = strrchr(text, ')');
    if (!end)
        return 0;
    *state = end[2];
    const char* field = end + 2;
    /* Starts on the state, field 3, and steps over 19 spaces to reach field 22; text that ends too
       soon gives 0. */
    for (int i = 3; i < 22 && field; ++i) {
        field = strchr(field, ' ');
        if (field)
            ++field;
    }
    return field ? strtoull(field, NULL, 10) : 0;
}

static int startsAtLogin(const char* folder) {
    const char* config = getenv("XDG_CONFIG_HOME");
    char path[kField + 64];
    snprintf(path, sizeof path, "%s/systemd/user", config ? config : ".");
    DIR* units = opendir(path);
    if (!units)
        return 0;
    int found = 0;
    /* The closing quote is part of the match, so a unit for /srv/ab does not count for /srv/a. */
    char wanted[kField + 16];
    snprintf(wanted, sizeof wanted, "\"--dir\" \"%s\"", folder);
    for (struct dirent* entry; !found && (entry = readdir(units));) {
        if (strncmp(entry->d_name, "tervane-", 8) != 0)
            continue;
        char unit[2 * kField + 64];
        char text[16384];
        snprintf(unit, sizeof unit, "%s/%s", path, entry->d_name);
        found = readFile(unit, text, sizeof text) > 0 && strstr(text, wanted) != NULL;
    }
    closedir(units);
    return found;
}

static void readRecord(struct Record* record, const char* path, const char* boot) {
    char text[65536];
    if (readFile(path, text, sizeof text) < 0)
        return;
    /* Lines are split before their values are decoded, so an encoded newline in a value cannot end
       its line. */
    for (char* line = strtok(text, "\n"); line; line = strtok(NULL, "\n")) {
        char* equals = strchr(line, '=');
        if (!equals)
            continue;
        *equals = '\0';
        const char* value = equals + 1;
        if (strcmp(line, "folder") == 0)
            decode(value, record->folder, sizeof record->folder);
        else if (strcmp(line, "pid") == 0)
            record->pid = strtol(value, NULL, 10);
        else if (strcmp(line, "pidStart") == 0)
            record->start = strtoull(value, NULL, 10);
        else if (strcmp(line, "boot") == 0)
            decode(value, record->boot, sizeof record->boot);
        else if (strcmp(line, "started") == 0)
            decode(value, record->started, sizeof record->started);
        else if (strcmp(line, "phase") == 0)
            decode(value, record->phase, sizeof record->phase);
    }
    char state = 0;
    /* The order matters: processStart() fills in state before it is tested. The last test also
       rejects a pid that is gone, for which getpgid() gives -1. */
    const int live = record->pid > 1 && strcmp(record->boot, boot) == 0 &&
                     processStart(record->pid, &state) == record->start && state != 'Z' &&
                     getpgid((pid_t)record->pid) == record->pid;
    snprintf(record->state, sizeof record->state, "%s", live ? "running" : "stopped");
    struct tm began = {0};
    /* The recorded time is read as UTC, hence timegm(). 3725 seconds print as 1:02:05. */
    if (live && strptime(record->started, "%Y-%m-%dT%H:%M:%S", &began)) {
        const long up = (long)(time(NULL) - timegm(&began));
        snprintf(record->uptime, sizeof record->uptime, "%ld:%02ld:%02ld", up / 3600, up / 60 % 60,
                 up % 60);
    } else {
        strcpy(record->uptime, "-");
    }
    struct stat info;
    /* Added whether or not the process runs; a path that is not a directory counts as gone too. */
    if (stat(record->folder, &info) != 0 || !S_ISDIR(info.st_mode))
        strcat(record->state, " (the folder no longer exists)");
    /* A stopped server is missing if its phase says anything but "stopped", even nothing, or if a
       unit would start it. The units are searched only when the phase does not settle it. */
    record->missing =
        !live && (strcmp(record->phase, "stopped") != 0 || startsAtLogin(record->folder));
}

/* Compares numbers, so port 9999 comes before 10666, which sorting the names would reverse. */
static int byPort(const void* a, const void* b) {
    return ((const struct Record*)a)->port - ((const struct Record*)b)->port;
}

int main(void) {
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    char servers[kField];
    snprintf(servers, sizeof servers, "%s/tervane/servers", runtime ? runtime : ".");
    char boot[64] = "";
    readFile("/proc/sys/kernel/random/boot_id", boot, sizeof boot);
    /* The kernel ends the id with a newline, which would make every comparison with a recorded id
       fail. */
    boot[strcspn(boot, "\n")] = '\0';

    int count = 0;
    DIR* folder = opendir(servers);
    /* Without the servers directory the loop ends at once, leaving just the heading and exit
       status 0. */
    for (struct dirent* entry; folder && count < kMaxRecords && (entry = readdir(folder));)
        if (strncmp(entry->d_name, "port-", 5) == 0)
            records[count++].port = atoi(entry->d_name + 5);
    if (folder)
        closedir(folder);
    qsort(records, (size_t)count, sizeof *records, byPort);
    /* The lengths of the headings; only the folder column grows, so every record is read before
       the first row is printed. */
    int widths[3] = {6, 4, 3};
    for (int i = 0; i < count; ++i) {
        char path[kField + 32];
        snprintf(path, sizeof path, "%s/port-%d/record", servers, records[i].port);
        readRecord(&records[i], path, boot);
        const int folderWidth = (int)strlen(records[i].folder);
        if (folderWidth > widths[0])
            widths[0] = folderWidth;
    }
    printf("%-*s  %*s  %*s  %s  %s\n", widths[0], "FOLDER", widths[1], "PORT", widths[2], "PID",
           "UPTIME", "STATE");
    int allRun = 1;
    for (int i = 0; i < count; ++i) {
        allRun = allRun && !records[i].missing;
        printf("%-*s  %*d  %*ld  %s  %s\n", widths[0], records[i].folder, widths[1],
               records[i].port, widths[2], records[i].pid, records[i].uptime, records[i].state);
    }
    /* One missing server is enough for 3; servers stopped on purpose leave it at 0. */
    return allRun ? 0 : 3;
}
