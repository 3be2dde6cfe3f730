.* The online help of Telvane, compiled by telvane-helpc into KVL_VO11.HLP.
.* Panel numbers 30, 75, 192 and 256 are named by the program's help tables
.* and its client window; the others are free.
:userdoc.
:title.Telvane Help
.im main.ipf
.im commands.ipf
.im keys.ipf
.im dialogs.ipf
.im data.ipf
.im usinghelp.ipf
:euserdoc.
