/* LoadEpisodeFile: reads an episode's data file into the episode dialog. */
#include "episodes/episode_file.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ids.h"

#define EPISODE_DIGITS_MAX 7 /* what the path buffer has room for */
#define END_OF_TEXT 0x1A     /* the old end-of-file mark of text files */

/* Value fields in the order of the data file's lines. */
static const ULONG episodeFields[EPISODE_LINE_COUNT] = {
    ID_FIELD_NUMBER, ID_FIELD_TITLE, ID_FIELD_AIRDATE, ID_FIELD_WRITER,
    ID_FIELD_DIRECTOR, ID_FIELD_CAST, ID_FIELD_STARDATE, ID_FIELD_SUMMARY1,
    ID_FIELD_SUMMARY2, ID_FIELD_SUMMARY3, ID_FIELD_SUMMARY4
};

/* The files are opened in binary mode and the text-mode rules applied
   here, so that CR LF files read the same on every host. */
char *ReadEpisodeLine(char *buffer, int count, FILE *stream)
{
    int stored = 0;
    int c;

    while (stored < count - 1) {
        c = fgetc(stream);
        if (c == EOF)
            break;
        if (c == END_OF_TEXT) {
            /* Left in the stream, so that every later read ends on it too. */
            ungetc(c, stream);
            break;
        }
        if (c == '\r')
            continue;
        buffer[stored++] = (char)c;
        if (c == '\n')
            break;
    }
    if (stored == 0)
        return NULL;
    buffer[stored] = '\0';
    return buffer;
}

/* Only a regular file (after symlinks) is read.  The open does not block,
   so a FIFO or a device in place of a data file cannot stall the PM
   thread; a directory, which fopen would accept and read as empty, is
   refused the same way. */
static FILE *OpenEpisodeStream(const char *path)
{
    FILE *stream;
    struct stat info;
    int fd;

    fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return NULL;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)
        || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        return NULL;
    }
    stream = fdopen(fd, "rb");
    if (stream == NULL)
        close(fd);
    return stream;
}

void LoadEpisodeFile(LONG episodeNumber, HWND dialog)
{
    char name[22] = EPISODE_PATH_PREFIX;
    char extension[5] = EPISODE_FILE_EXTENSION;
    char digits[20];
    char path[DATA_PATH_MAX];
    char message[37 + DATA_PATH_MAX] = "File Read Error! Couldn't read file \\";
    char line[72] = "";
    FILE *stream;
    int i;

    FormatDecimal(episodeNumber, digits);
    /* No episode number has more digits; never overrun the path. */
    if (strlen(digits) > EPISODE_DIGITS_MAX)
        digits[EPISODE_DIGITS_MAX] = '\0';
    strcat(name, digits);
    strcat(name, extension);
    WinQueryDataFile(name, path, sizeof path);

    stream = OpenEpisodeStream(path);
    if (stream == NULL) {
        strcat(message, path);
        WinAlarm(HWND_DESKTOP, WA_NOTE);
        WinMessageBox(HWND_DESKTOP, dialog, message, "Error!", ID_NOTICE_BOX, MB_MOVEABLE);
        return;
    }

    for (i = 0; i < EPISODE_LINE_COUNT; i++) {
        /* A missing line leaves its field at the template text. */
        if (ReadEpisodeLine(line, EPISODE_LINE_LIMIT, stream) != NULL)
            WinSetDlgItemText(dialog, episodeFields[i], line);
    }
    fclose(stream);
}

void FormatDecimal(LONG value, char *buffer)
{
    char *next = buffer;

    do {
        *next++ = (char)('0' + value % 10);
        value /= 10;
    } while (value > 0);
    *next = '\0';
    ReverseString(buffer);
}

void ReverseString(char *buffer)
{
    size_t i = 0;
    size_t j = strlen(buffer);
    char swap;

    if (j < 2)
        return;
    for (j--; i < j; i++, j--) {
        swap = buffer[i];
        buffer[i] = buffer[j];
        buffer[j] = swap;
    }
}
