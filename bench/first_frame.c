/* The least a curses program does before its first frame is on the terminal: start curses in
 * raw mode with colour and the keypad, fill a blue 80 x 25 frame with a border and a few lines,
 * show it, then wait for a key and give the terminal back. The start-up comparison
 * (bench/startup_compare.py) times the program against this one. */
#include <curses.h>
#include <locale.h>

int main(void) {
  setlocale(LC_CTYPE, "");
  initscr();
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  curs_set(0);
  if (has_colors()) {
    start_color();
    init_pair(1, COLOR_WHITE, COLOR_BLUE);
    init_pair(2, COLOR_YELLOW, COLOR_BLUE);
    bkgd(COLOR_PAIR(1));
  }
  box(stdscr, 0, 0);
  mvaddstr(0, 30, " A FIRST FRAME ");
  attron(COLOR_PAIR(2));
  mvaddstr(10, 20, "One frame of a curses program, no more.");
  mvaddstr(12, 20, "Any key ends it.");
  attroff(COLOR_PAIR(2));
  refresh();
  getch();
  endwin();
  return 0;
}
