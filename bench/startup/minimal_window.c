/* The floor Telvane's start-up is measured against: the least an SDL2
 * program does to show a painted window.  One window the size of Telvane's
 * host window, software surface (framebuffer acceleration off, as Telvane
 * has it), filled once and shown; then it waits for input like Telvane. */
#include <SDL.h>

int main(int argc, char **argv) {
    (void)argc;
    (void)argv;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        SDL_Log("minimal_window: %s", SDL_GetError());
        return 1;
    }
    SDL_Window *w = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 728,
                                     SDL_WINDOW_RESIZABLE);
    if (!w) {
        SDL_Log("minimal_window: %s", SDL_GetError());
        return 1;
    }
    SDL_Surface *s = SDL_GetWindowSurface(w);
    SDL_FillRect(s, NULL, SDL_MapRGB(s->format, 0x40, 0x80, 0x80));
    SDL_UpdateWindowSurface(w);
    SDL_Event e;
    while (SDL_WaitEvent(&e))
        if (e.type == SDL_QUIT) break;
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
