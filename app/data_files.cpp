/* The search for the data files; see data_files.h. */
#include "app/data_files.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static BOOL IsFolder(PCSZ path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

static BOOL Exists(PCSZ path)
{
    struct stat info;
    return stat(path, &info) == 0;
}

/* TRUE when all of the text went into the buffer. */
static BOOL JoinPath(PSZ buffer, ULONG size, PCSZ first, PCSZ second)
{
    int length = snprintf(buffer, size, "%s/%s", first, second);
    return length >= 0 && (ULONG)length < size;
}

/* The first component of name exists here: a folder when more follow. */
static BOOL InCurrentDirectory(PCSZ name)
{
    char first[DATA_PATH_MAX];
    const char *separator = strchr(name, '/');
    size_t length;

    if (separator == NULL)
        return Exists(name);
    length = (size_t)(separator - name);
    if (length == 0 || length >= sizeof first)
        return FALSE;
    memcpy(first, name, length);
    first[length] = '\0';
    return IsFolder(first);
}

BOOL DataDirectoryOf(PCSZ executable, PSZ directory, ULONG size)
{
    char folder[DATA_PATH_MAX] = ".";
    char installed[DATA_PATH_MAX];
    char buildTree[DATA_PATH_MAX];
    char resolved[PATH_MAX];
    const char *slash = strrchr(executable, '/');
    const char *chosen;
    size_t length;

    if (slash != NULL) {
        length = (size_t)(slash - executable);
        if (length >= sizeof folder)
            return FALSE;
        memcpy(folder, executable, length);
        folder[length] = '\0';  /* empty for an executable in / itself */
    }
    if (!JoinPath(installed, sizeof installed, folder, DATA_DIRECTORY_FROM_BINARY) ||
        !JoinPath(buildTree, sizeof buildTree, folder, DATA_DIRECTORY_IN_BUILD_TREE))
        return FALSE;

    chosen = installed;
    if (!IsFolder(installed) && IsFolder(buildTree))
        chosen = buildTree;
    /* Without the "bin/.." the path reads better in messages. */
    if (realpath(chosen, resolved) != NULL)
        chosen = resolved;
    if (strlen(chosen) >= size)
        return FALSE;
    strcpy(directory, chosen);
    return TRUE;
}

void DataFilePath(PCSZ name, PSZ path, ULONG size)
{
    char executable[DATA_PATH_MAX];
    char directory[DATA_PATH_MAX];
    ssize_t length;

    if (size == 0)
        return;
    if (!InCurrentDirectory(name)) {
        /* The real file behind any symlink, so that a link in bin/ to a
           moved tree still finds that tree's data. */
        length = readlink("/proc/self/exe", executable, sizeof executable - 1);
        if (length > 0) {
            executable[length] = '\0';
            if (DataDirectoryOf(executable, directory, sizeof directory) &&
                JoinPath(path, size, directory, name))
                return;
        }
    }
    snprintf(path, size, "%s", name);
}
