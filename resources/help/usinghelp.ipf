.* How the help window itself is used.
:h1 res=700.Using help
:i1.Using help
:i1.help window
:p.The help window shows one help page at a time. Its action bar offers:
:ul.
:li.:hp2.Services:ehp2.&colon. Search, Copy to the clipboard, Close.
:li.:hp2.Options:ehp2.&colon. Previous, Contents, Index.
:li.:hp2.Help:ehp2.&colon. Using help, Keys help.
:eul.
:p.See :link reftype=hd res=701.Following links:elink.,
:link reftype=hd res=702.Contents, Index and Search:elink. and
:link reftype=hd res=703.Help window keys:elink.&period.

:h2 res=701.Following links
:i1.links
:i1.Previous
:p.Words shown underlined in colour are :hp2.links:ehp2. to other pages.
Click one, or move to it with Tab and Shift+Tab and press Enter.
:p.The mouse wheel scrolls the page, or the list, under the pointer by a
line at each step, as Up and Down do.
:p.:hp2.Previous:ehp2. (Esc) goes back to the page you came from, one page at
a time, as far back as the first page you opened.

:h2 res=702.Contents, Index and Search
:i1.Contents
:i1.Index
:i1.Search
:p.:hp2.Contents:ehp2. (Ctrl+T) lists every page as a tree by its heading
level. A + marks an entry with pages below it: click the + (or press Right
or +) to open it, click the - (or press Left or -) to fold it again.
:hp2.Index:ehp2. (Ctrl+I) lists the index terms in alphabetical order.
Choose an entry with the arrow keys and Enter, or double-click its text;
typing a letter moves to the next entry that starts with it.
:p.:hp2.Search:ehp2. (Ctrl+S) looks for a word in the text of every page,
whatever its case. Type the word and press Enter: the list shows the pages
that hold it as a whole word, and the page you open shows each place where
it occurs highlighted. End the word with * to find the words that start
with it: key* finds key, keys and keyboard. Search opens with the last
search's word selected, so that typing replaces it, and its pages listed
under the line that names the word; before the first search the list is
empty. Ctrl+V or Shift+Ins pastes the first line of the clipboard into
the search field.

:h2 res=703.Help window keys
:i1.help window keys
:ul.
:li.:hp4.Up:ehp4., :hp4.Down:ehp4., :hp4.PgUp:ehp4., :hp4.PgDn:ehp4., :hp4.Home:ehp4., :hp4.End:ehp4.&colon. scroll the page
:li.:hp4.Tab:ehp4., :hp4.Shift+Tab:ehp4.&colon. next or previous link; :hp4.Enter:ehp4. follows it
:li.:hp4.Esc:ehp4.&colon. Previous; :hp4.Shift+Esc:ehp4.&colon. the help window's system menu
:li.:hp4.Ctrl+T:ehp4. Contents, :hp4.Ctrl+I:ehp4. Index, :hp4.Ctrl+S:ehp4. Search
:li.:hp4.Ctrl+C:ehp4. or :hp4.Ctrl+Ins:ehp4.&colon. copy the page to the clipboard
:li.:hp4.Ctrl+V:ehp4. or :hp4.Shift+Ins:ehp4. in the search field&colon. paste
:li.:hp4.F9:ehp4.&colon. Keys help of the program; :hp4.F1:ehp4.&colon. this Using help
:li.:hp4.F10:ehp4.&colon. the help window's action bar; :hp4.F3:ehp4. closes the help window
:eul.

:h2 res=704.Copying help text
:i1.clipboard
:i1.copying
:p.:hp2.Copy:ehp2. (Ctrl+C) on the :hp2.Services:ehp2. pull-down puts the text
of the page on show onto the clipboard, from where other programs can paste it.
Letters such as é, ü and ñ reach them as the same letters. The text stays
on the clipboard after the help window closes, until something else is
copied; when Telvane ends, a clipboard manager, where the desktop runs one,
keeps it.
