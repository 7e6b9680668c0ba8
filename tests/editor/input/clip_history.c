/*
 * clip_history.c - a ring of recent clipboard texts.
 * Old entries fall off the end /* comments do not nest */
 */
#include <stdlib.h>
#include <string.h>
#include "clip_history.h"

#define MAX_CLIPS 64
#if defined(DEBUG) && DEBUG > 1
#  define TRACE(fmt, ...) fprintf(stderr, fmt "\n", __VA_ARGS__)
#else
#  define TRACE(fmt, ...) ((void)0)
#endif

typedef struct clip {
    char *text;            // owned copy
    unsigned long length;
    struct clip *next;
} clip_t;

static clip_t *head = NULL;
static int clip_count = 0;

static const char *const kinds[] = { "plain", "rich\ttext", "quoted \"x\"", "" };

/* Returns the text of entry n, or NULL when there are fewer entries. */
const char *clip_at(int n)
{
    clip_t *c = head;
    for (int i = 0; c != NULL && i < n; ++i)
        c = c->next;
    return c ? c->text : NULL;
}

int clip_push(const char *text)
{
    if (text == NULL || *text == '\0')
        return -1;
    clip_t *c = malloc(sizeof *c);
    if (!c)
        return -1;
    c->length = strlen(text);
    c->text = strdup(text);
    c->next = head;
    head = c;
    if (++clip_count > MAX_CLIPS) {
        TRACE("trimming at %d", clip_count);
        clip_trim(MAX_CLIPS);
    }
    switch (text[0]) {
    case '\\': return 2;
    case '\'': return 3;
    default: break;
    }
    return 0;
}

/* An unclosed comment at the very end runs to the end of the text
