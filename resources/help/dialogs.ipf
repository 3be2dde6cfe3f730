.* Dialogs and notices.
:h1 res=400.Dialogs
:i1.dialogs
:p.Telvane has three dialogs. Each one waits for you to close it with
:hp2.OK:ehp2., Enter or Esc before the main window takes input again.
:ul.
:li.:link reftype=hd res=401.The episode information dialog:elink.
:li.:link reftype=hd res=402.The About dialog:elink.
:li.:link reftype=hd res=403.The Other Programs dialog:elink.
:eul.

:h2 res=401.The episode information dialog
:i1.episode information dialog
:i1.episode details
:p.The dialog shows one episode in three groups:
:ul.
:li.:hp2.Episode information:ehp2.&colon. the episode number, its title and
the date it first aired.
:li.:hp2.Technical information:ehp2.&colon. director, writer and the guest cast.
:li.:hp2.Plot information:ehp2.&colon. the in-story date and four lines of summary.
:eul.
:p.The values come from the episode's
:link reftype=hd res=500.data file:elink.&period. When the file cannot be
read, the :link reftype=hd res=76.Error! box:elink. says so and the dialog
shows :hp1.File Read Error!!:ehp1. in place of the number.

:h2 res=402.The About dialog
:i1.About dialog
:p.The About dialog shows the program's name and picture, its maker and
version. Close it with :hp2.OK:ehp2.&period.

:h2 res=403.The Other Programs dialog
:i1.Other Programs dialog
:p.The Other Programs dialog lists the other episode guides and utilities
from the same maker, with the number of episodes each guide covers.

:h1 res=75.Notices
:i1.notices
:i1.message boxes
:p.A notice is a small window with a message and an :hp2.OK:ehp2. button.
You can move it by its title bar. Press Enter, Esc or click :hp2.OK:ehp2.
to close it; the program goes on where it was.
:p.Notices of Telvane:
:ul.
:li.the :link reftype=hd res=305.help notice:elink. (F2)
:li.the :link reftype=hd res=306.disclaimer:elink. (F3)
:li.the :link reftype=hd res=307.data notes:elink. (F4)
:li.the :link reftype=hd res=309.shareware notice:elink. (F6)
:li.the farewell notice of :link reftype=hd res=30.Exit:elink.
:li.the :link reftype=hd res=76.Error! box:elink.
:eul.

:h2 res=76.The Error! box
:i1.Error! box
:i1.file read error
:p.The :hp2.Error!:ehp2. box appears when an episode's
:link reftype=hd res=500.data file:elink. cannot be opened. It names the
file that was tried. Check that the folder :hp3.kvlpmdt:ehp3. lies in the
folder from which Telvane was started.
