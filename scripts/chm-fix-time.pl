#!/usr/bin/perl
# Gives a compiled help file fixed time stamps, so the same sources make the same bytes:
#   chm-fix-time.pl FILE.chm SECONDS
# The help compiler stamps the time of day in two places: the file header (a big-endian word at
# offset 16) and the #SYSTEM file's entry 10 (a little-endian word). Both get SECONDS.
use strict;
use warnings;

my ($path, $stamp) = @ARGV;
die "usage: chm-fix-time.pl FILE.chm SECONDS\n" unless defined $stamp && $stamp =~ /^\d+$/;
open(my $fh, '+<:raw', $path) or die "$path: $!\n";
local $/;
my $d = <$fh>;
die "$path: not a compiled help file\n" unless substr($d, 0, 4) eq 'ITSF';
$stamp &= 0xFFFFFFFF;

# The directory entry of /#SYSTEM: name, then content section, offset and length as ENCINTs.
sub encint {
    my ($pos) = @_;
    my $v = 0;
    while (1) {
        my $b = ord(substr($d, $$pos++, 1));
        $v = ($v << 7) | ($b & 0x7F);
        return $v if $b < 0x80;
    }
}
my $at = index($d, "\x08/#SYSTEM");
die "$path: no #SYSTEM file\n" if $at < 0;
my $pos = $at + 9;
my ($section, $offset, $length) = (encint(\$pos), encint(\$pos), encint(\$pos));
die "$path: #SYSTEM is not stored uncompressed\n" if $section != 0;
my $content0 = unpack('Q<', substr($d, 0x58, 8));
my $base = $content0 + $offset;

my $found = 0;
for (my $q = $base + 4; $q + 4 <= $base + $length;) {
    my ($code, $len) = unpack('v v', substr($d, $q, 4));
    if ($code == 10 && $len == 4) {
        substr($d, $q + 4, 4) = pack('V', $stamp);
        $found = 1;
    }
    $q += 4 + $len;
}
die "$path: no time stamp entry in #SYSTEM\n" unless $found;
substr($d, 16, 4) = pack('N', $stamp);

seek($fh, 0, 0) or die "$path: $!\n";
print $fh $d or die "$path: $!\n";
close($fh) or die "$path: $!\n";
